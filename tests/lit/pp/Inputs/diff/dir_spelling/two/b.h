in_b __FILE__

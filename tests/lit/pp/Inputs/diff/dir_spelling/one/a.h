in_a __FILE__

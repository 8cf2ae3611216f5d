in_h __FILE__ __LINE__

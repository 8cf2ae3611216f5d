INCLUDE other.ld

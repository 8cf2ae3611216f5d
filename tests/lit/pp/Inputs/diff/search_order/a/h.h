from_a

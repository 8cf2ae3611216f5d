in_b










late_b

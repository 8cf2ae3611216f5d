SECTIONS { x = 1/0; }

SECTIONS { big : { *(one) . = 0xF0000000; } }

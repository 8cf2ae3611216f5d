SECTIONS { code : { *(.text) } }

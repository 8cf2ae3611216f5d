MEMORY
{
  DATA (rw!x) : ORIGIN = 0x1000, LENGTH = 0x100
  CODE (x) : ORIGIN = 0x2000, LENGTH = 0x100
}
SECTIONS
{
  .text : { *(.text) }
  .data : { *(.data) }
  .bss (NOLOAD) : { *(.bss) }
}

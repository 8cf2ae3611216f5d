MEMORY
{
  CODE : ORIGIN = 0x80000000 LENGTH = 0x100
  DATA : ORIGIN = 0 LENGTH = 0x100
}
CHECKSUM_DATA_SECTION(__CHECKSUM)
SECTIONS
{
  "CODE|0" : { *(.text) } > CODE
  "DATA|0" : { *(.data) } > DATA
  "DATA|1" :
  {
    *(__CHECKSUM)
  } > DATA
  .bss (NOLOAD) : { *(.bss) } > DATA
}

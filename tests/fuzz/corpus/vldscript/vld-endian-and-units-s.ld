SECTIONS
{
  . = 0x10;
  code : { *(.text) }
  data : { *(.data) }
}

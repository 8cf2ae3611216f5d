SECTIONS
{
  "DATA|0 : { *(.text) }
}

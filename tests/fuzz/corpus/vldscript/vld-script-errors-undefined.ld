SECTIONS
{
  .text : { *(.text) }
  . = 0x10;
  y = undefined_name + 1;
}

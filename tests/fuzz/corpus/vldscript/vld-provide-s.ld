SECTIONS
{
  .text : { *(.text) }
  PROVIDE(p = 5);
  PROVIDE(q = 6);
  PROVIDE(o = 7);
  r = p + 1;
}

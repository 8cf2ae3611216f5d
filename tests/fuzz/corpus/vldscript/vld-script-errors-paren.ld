SECTIONS
{
  .text : { *(.text }
}

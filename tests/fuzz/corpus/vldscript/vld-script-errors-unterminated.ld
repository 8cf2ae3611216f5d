SECTIONS
{
  .text : { *(.text) }

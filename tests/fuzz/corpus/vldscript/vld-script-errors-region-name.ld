SECTIONS
{
  .text : { *(.text) } > 
}

ENTRY(main)
SECTIONS
{
  .text : { *(.text*) }
  .data : { KEEP(*(.data.keep)) *(.data*) }
  . = ALIGN(0x10);
  .rodata : { *(.rodata*) }
}

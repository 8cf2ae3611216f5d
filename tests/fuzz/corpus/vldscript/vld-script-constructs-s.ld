MEMORY
{
  ROM : ORIGIN = 0x100, LENGTH = 0x100
  RAM (rw) : org = 0x1000, len = 0x100
}
PHDRS { ROM PT_LOAD FLAGS(5); RAM PT_LOAD FLAGS(6); }
ENTRY(start)
SECTIONS
{
  "ROM|0" :
  {
    $ROM.__Base = .;
    a.o*(code\?main)
    a.o*(code\[x\])
    *(.te?t .tex?)
  } > ROM
  :ROM
  .bss (NOLOAD) : { *(.bss) } > RAM :RAM
  "RAM|1" :
  {
    . = ALIGN(0x8);
    x.y$z = ABSOLUTE(.);
    LONG(x.y$z - 1)
    LONG(-1);
    KEEP(*(.data))
    . += 2;
  }
  > RAM
  .info (INFO) : { *(.info) }
  /* a comment */
}

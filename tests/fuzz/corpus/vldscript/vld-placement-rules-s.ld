MEMORY
{
  ROM : ORIGIN = 0x100 LENGTH = 0x100
  RAM : ORIGIN = 0x1000 LENGTH = 0x100
}
SECTIONS
{
  "ROM|0" : { a.o*(one) } > ROM
  "ROM|1" : { a.o*(two) a.o*(three) } > ROM
  . = 0x180;
  "ROM|2" : { a.o*(four) } > ROM
  . = ALIGN(0x40);
  .scratch (NOLOAD) : { *(.scratch) }
  .rodata : { a.o*(.rodata) } > ROM
  "RAM|0" :
  {
    . = 0x10;
    inside = 0x4;
    after = .;
    a.o*(rel)
    . = ABSOLUTE(.) + 2;
  } > RAM
  ram_end = .;
}

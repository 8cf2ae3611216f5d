
OUTPUT_ARCH(demo)

PHDRS
{
  DATA     PT_LOAD FLAGS(0x0006) ;
  CODE     PT_LOAD FLAGS(0x0107) ;
  PHDR_TABLE PT_NOTE FLAGS(0);
}

MEMORY
{
  DATA     : ORIGIN = 0x00000000 LENGTH = 0x000080
  CODE     : ORIGIN = 0x80000000 LENGTH = 0x000100
}

ENTRY(main)

SECTIONS
{
  .debug_comment (INFO):
  {
    *(.debug_comment);
  }
  "DATA|0" :
  {
    $DATA.__Base = .;
    . += MAX(0x000010, 0 + ABSOLUTE(.)) - ABSOLUTE(.);
    main.o*(.data)
    $DATA.__Limit = .;
  } > DATA :DATA

  $DATA.__Size = 0x000080;
  "CODE|0" :
  {
    $CODE.__Base = .;
    main.o*(.text)
    . = ALIGN(0x4);
    util.o*(.text)
    $CODE.__Limit = .;
  } > CODE :CODE

  $CODE.__Size = 0x000100;
  .phdr_lookup (NOLOAD) :
  {
    LONG(-1);
    LONG(-1);
  } :PHDR_TABLE

  ._application_signature = 0x1a2b3c4d;

  .note.signature (NOLOAD) :
  {
    LONG(._application_signature);
  }

}

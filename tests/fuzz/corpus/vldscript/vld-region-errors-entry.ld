ENTRY(missing)
SECTIONS
{
  . = 0x100;
  code : { *(one) *(two) }
}

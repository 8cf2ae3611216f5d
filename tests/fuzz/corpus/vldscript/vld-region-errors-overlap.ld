SECTIONS
{
  first 0x100 : { *(one) }
  second 0x104 : { *(two) }
}

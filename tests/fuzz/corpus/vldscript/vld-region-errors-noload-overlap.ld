SECTIONS
{
  first 0x100 : { *(one) }
  second 0x104 (NOLOAD) : { *(four) }
  rest : { *(two) *(three) }
}

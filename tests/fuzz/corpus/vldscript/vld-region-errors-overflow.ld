MEMORY { ROM : ORIGIN = 0x100 LENGTH = 0x8 }
SECTIONS
{
  "ROM|0" : { *(one) } > ROM
  "ROM|1" : { *(two) } > ROM
  "ROM|2" : { *(three) } > ROM
}

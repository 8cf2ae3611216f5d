SECTIONS
{
/* never closed
}

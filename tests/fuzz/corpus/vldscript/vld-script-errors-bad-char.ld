SECTIONS
{
  x = 1 @ 2;
}

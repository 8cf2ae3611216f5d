SECTIONS
{
  x = FOO(1);
}

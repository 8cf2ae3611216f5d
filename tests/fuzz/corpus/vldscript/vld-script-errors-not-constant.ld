MEMORY
{
  R : ORIGIN = sym LENGTH = 4
}

int a = M(1);
float b = M1(2.5f), c = M2("x\\ty"); /* M(3) */
// c
auto d = M(0x1F);

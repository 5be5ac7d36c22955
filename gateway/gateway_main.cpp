#include "gateway/store.h"
int main() { return 0; }

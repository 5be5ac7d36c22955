#include "driver/mobile.h"

CMobile::CMobile() = default;
CMobile::~CMobile() = default;

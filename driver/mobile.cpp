#include "driver/mobile.h"

CMobile::CMobile(const platform::Services& services)
    : connection(services), clock_(services.clock) {}
CMobile::~CMobile() = default;

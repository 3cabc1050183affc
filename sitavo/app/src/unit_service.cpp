#include "unit_service.h"

#include "interfaces/interface_ids.h"
#include "kernova/main_components.h"

#include <numbers>

namespace sitavo::app {

IXUnknown* CUnitService::GetInterface(int id)
{
    return id == ixid::kInterMan ? &kernova::mainInterMan() : nullptr;
}

double CUnitService::AngleToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double CUnitService::AngleFromRadians(double radians) { return radians * 180.0 / std::numbers::pi; }

CUnitService& unitService()
{
    static CUnitService service;
    return service;
}

} // namespace sitavo::app

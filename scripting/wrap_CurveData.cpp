#include "scripting/CurveData.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

void RegisterCurveData(binding::State& state) {
  binding::Class<CurveData>(state, "", "CurveData")
      .Base<engine::Object>()
      .New([] { return std::make_shared<CurveData>(); })
      .Field("cure", &CurveData::cure);
}

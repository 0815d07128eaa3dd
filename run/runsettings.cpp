#include "run/runsettings.h"

#include "pelko/pelkolib.h"

RunSettings RunSettings::Of(Cfit &fit) {
  RunSettings s;
  fit.GetCGParm(&s.cgIncrement, &s.cgTolerance);
  fit.GetSAParm(&s.saVariation, &s.saTemperature, &s.saTotalSteps, &s.saCoolingSteps);
  fit.GetLMParm(&s.lmMaxIterations, &s.lmTolerance);
  s.errorScaling = fit.GetErrorScaling();
  s.weights = fit.GetWeights();
  fit.GetRange(&s.rangeLo, &s.rangeHi);
  return s;
}

bool RunSettings::WriteTo(Cfit &fit) const {
  fit.SetCGParm(cgIncrement, cgTolerance);
  fit.SetSAParm(saVariation, saTemperature, saTotalSteps, saCoolingSteps);
  fit.SetLMParm(lmMaxIterations, lmTolerance);
  fit.SetErrorScaling(errorScaling);
  return fit.SetWeights(weights) && fit.SetRange(rangeLo, rangeHi);
}

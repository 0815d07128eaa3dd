// Cpelkolib: the registry of model types and the owner of every fit.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "pelko/pelkolib.h"

namespace {

constexpr size_t maxName = 255;     // a fit name, without its NUL
constexpr size_t maxTypeName = 63;  // a type name, without its NUL

// The length of s cut to at most max characters.
size_t CutLength(const char *s, size_t max) { return strnlen(s, max); }

// Copies s, cut to max characters, into dst of max + 1 bytes.
void CopyCut(char *dst, const char *s, size_t max) {
  const size_t len = CutLength(s, max);
  std::memcpy(dst, s, len);
  dst[len] = '\0';
}

// True when stored (already cut) equals s cut to max characters.
bool EqualsCut(const char *stored, const char *s, size_t max) {
  const size_t len = CutLength(s, max);
  return std::strlen(stored) == len && std::memcmp(stored, s, len) == 0;
}

// A new object from a creator, or null: creators from plug-ins may fail by
// returning nothing or by throwing, and neither must reach the caller.
Cfit *MakeFit(CreateFunc creator) {
  try {
    return creator();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

Cpelkolib::Cpelkolib() {
  AddCreate(Cgauss::Create);
  AddCreate(Cpoisson::Create);
  AddCreate(Clognormal::Create);
  AddCreate(Cpoly::Create);
  AddCreate(Cexp::Create);
  AddCreate(Cpower::Create);
  AddCreate(Csin::Create);
  AddCreate(Cpeaks::Create);
  AddCreate(Cformula::Create);
}

Cpelkolib::~Cpelkolib() { ClearFit(); }

int Cpelkolib::Register(CreateFunc creator) {
  if (!creator || nCreate >= maxCreate) return 0;
  Cfit *probe = MakeFit(creator);
  if (!probe) return 0;
  // What a plug-in's probe object says about its type may fail as its
  // creator may: an exception or a null text refuses the type.
  bool valid = false;
  try {
    const char *type = probe->GetType();
    const char *formula = probe->GetFormula();
    const int parms = probe->GetnParm();
    // A formula model has its parameters once its formula is given.
    const bool formulaModel = dynamic_cast<Cformula *>(probe) != nullptr;
    valid = type && formula && (parms >= 1 || formulaModel) && parms <= maxParm;
    // Documents name a fit's type: a second type of one name would load
    // its fits as the first one's.
    for (int i = 0; valid && i < nCreate; ++i) valid = !EqualsCut(typeCreate[i], type, maxTypeName);
    if (valid) CopyCut(typeCreate[nCreate], type, maxTypeName);
  } catch (...) {
    valid = false;
  }
  delete probe;
  if (!valid) return 0;
  create[nCreate] = creator;
  ++nCreate;
  return 1;
}

void Cpelkolib::AddCreate(CreateFunc creator) { Register(creator); }

int Cpelkolib::GetnCreate() { return nCreate; }

char *Cpelkolib::GettypeCreate(int type) {
  if (type < 0 || type >= nCreate) return nullptr;
  return typeCreate[type];
}

Cfit *Cpelkolib::AddFit(const char *name, int type) {
  if (!name || type < 0 || type >= nCreate || nFit >= maxFit) return nullptr;
  for (int i = 0; i < nFit; ++i)
    if (EqualsCut(fit[i]->name, name, maxName)) return nullptr;
  Cfit *f = MakeFit(create[type]);
  if (!f) return nullptr;
  CopyCut(f->name, name, maxName);
  fit[nFit++] = f;
  return f;
}

Cfit *Cpelkolib::AddFit(const char *name, const char *typeName) {
  int type = nCreate;
  for (int i = 0; typeName && i < nCreate; ++i) {
    if (EqualsCut(typeCreate[i], typeName, maxTypeName)) {
      type = i;
      break;
    }
  }
  return AddFit(name, type);
}

void Cpelkolib::DeleteFit(int index) {
  if (index < 0 || index >= nFit) return;
  delete fit[index];
  for (int i = index + 1; i < nFit; ++i) fit[i - 1] = fit[i];
  fit[--nFit] = nullptr;
}

void Cpelkolib::ClearFit() {
  for (int i = 0; i < nFit; ++i) {
    delete fit[i];
    fit[i] = nullptr;
  }
  nFit = 0;
}

int Cpelkolib::GetnFit() { return nFit; }

Cfit *Cpelkolib::GetFit(int index) {
  if (index < 0 || index >= nFit) return nullptr;
  return fit[index];
}

Cfit *Cpelkolib::GetFit(const char *typeName) {
  if (!typeName) return nullptr;
  for (int i = 0; i < nFit; ++i) {
    const char *type = fit[i]->GetType();
    if (type && std::strcmp(type, typeName) == 0) return fit[i];
  }
  return nullptr;
}

int Cpelkolib::LoadDll(const char *path) {
  // A full table is refused before the module is even loaded.
  if (!path || !*path || nCreate >= maxCreate) return 0;
  // dlopen searches the library path for a name without a slash; the
  // argument is a file path, so make it one.
  std::string file = std::strchr(path, '/') ? std::string(path) : "./" + std::string(path);
  void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return 0;
  // Modules stay loaded for the rest of the process, also when refused.
  void *symbol = dlsym(module, "PELKO_CreateFit");
  if (!symbol) return 0;
  return Register(reinterpret_cast<CreateFunc>(symbol));
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace Norvane {
class GameManager;
}

// Copies the packaged content into the empty data folder on a first run: every model's
// "files.txt" and listed files, then "Config.txt" and, last, "Version.txt", so an
// interrupted or failed run is extracted again at the next start. Desktop walks the
// packaged folder; Android reads "forAndriodFiles.txt" and each file by web request.
// Engine-owned by its GameManager, whose routines run it.
class FirstRunExtraction {
 public:
  explicit FirstRunExtraction(Norvane::GameManager& owner) : owner_(owner) {}

  engine::Routine Run();
  bool succeeded() const { return succeeded_; }
  const std::string& failure() const { return failure_; }

 private:
  engine::Routine CopyModel(const std::string& resPath, const std::string& dataPath,
                            const std::string& model);
  // Copies one packaged file to the data folder; false (and the failure noted) on error.
  engine::Routine CopyFile(const std::string& from, const std::string& to, bool* ok);
  void Fail(std::string why);
  void Progress(int64_t size);
  bool android() const;

  Norvane::GameManager& owner_;
  std::string prefix_;
  int64_t extracted_ = 0;
  bool succeeded_ = false;
  bool failed_ = false;
  std::string failure_;
  double sliceStart_ = 0;
};

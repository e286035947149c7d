#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
  // Routine parameters are taken by value: the frame outlives the caller's temporaries.
  engine::Routine CopyModel(std::string resPath, std::string dataPath, std::string model);
  // Copies one packaged file to the data folder and sets *ok; the failure is noted. On
  // Android by web request (at least one frame); elsewhere at once, within this frame.
  // Listed files go to a freshly emptied folder and are written plainly (one flush of the file
  // system follows them); "Config.txt" and "Version.txt" replace their targets atomically.
  enum class Write { Plain, Atomic };
  engine::Routine CopyFile(std::string from, std::string to, bool* ok, Write mode);
  bool CopyLocalFile(const std::string& from, const std::string& to, Write mode);
  bool WriteBytes(const std::string& to, const std::string& bytes, Write mode);
  // Creates the folder and its parents; a failure is noted as "cannot create FOLDER: reason".
  bool MakeFolder(const std::filesystem::path& folder);
  void Fail(std::string why);
  // Runs a file operation; its FileError is noted as the failure. True when it succeeded.
  bool Noted(const std::function<void()>& fileOperation);
  void Count(int64_t size);
  void SendProgress();
  bool android() const;

  Norvane::GameManager& owner_;
  std::string prefix_;
  int64_t extracted_ = 0;
  bool succeeded_ = false;
  bool failed_ = false;
  std::string failure_;
  double sliceStart_ = 0;
};

/*
 * Implements paths, digests, logging, script calls, conversions and report uploads as static
 * functions around one attached engine. Device queries fall back to default facts while no engine
 * is attached, and script calls look the host up each time and do nothing without one. Conversions
 * go through shared templates that throw ConversionError instead of truncating or wrapping a
 * value. The uploader is created by the first report and dropped when a different engine is
 * attached, so the next report builds a new one.
 */
#include "core/Util.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <system_error>

#include "core/AppConst.h"
#include "core/FileMd5.h"
#include "core/IEntryComponent.h"
#include "core/IScriptFunction.h"
#include "core/IScriptHost.h"
#include "core/Md5Digest.h"
#include "core/ReportUploader.h"
#include "core/ServiceContext.h"
#include "core/internal/Rounding.h"
#include "engine/Engine.h"
#include "engine/io/TextFile.h"

namespace fs = std::filesystem;

// Not owned: attaching another engine replaces the pointer and deletes nothing.
std::atomic<engine::Engine*> Util::engine_{nullptr};
std::unique_ptr<ReportUploader> Util::uploader_;

// A value-initialised time point is the clock's own epoch, which for system_clock is the Unix
// epoch.
const std::chrono::system_clock::time_point Util::theDataTime{};
int64_t Util::userId = 0;
const std::string Util::fixdLogString{Util::kFixdLogBytes};

bool Util::isLogOpen = true;
bool Util::isWarningOpen = true;
bool Util::isErrorOpen = true;
bool Util::isExceptionOpen = true;

namespace {

// The attached engine's device facts, or the defaults while none is attached.
const engine::Device& Device() {
  // Static, so the reference handed out stays valid after the call.
  static const engine::Device kNoEngine;
  engine::Engine* e = Util::engine();
  return e ? e->device() : kNoEngine;
}

std::string LowerAppName() {
  std::string name = Norvane::AppConst::AppName;
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Looks at the folder's own entries without descending. A folder that is missing or cannot be
// opened sets ec, so the loop never starts and the answer is false.
bool HoldsFilesDirectly(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) return true;
  return false;
}

// Looked up on each call rather than cached: the result is null before the context launches and
// once the host's destruction has begun, so callers must test it.
IScriptHost* ScriptHost() { return GetComponent2<IScriptHost>(); }

using Norvane::internal::RoundHalfEven;

// Names the kinds left over once booleans, numbers and strings have been handled, for use in error
// messages.
const char* KindName(const engine::Variant& o) {
  if (o.IsNil()) return "nil";
  if (o.IsArray()) return "an array";
  return "an object";
}

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Parses the whole text (surrounding blanks and a leading "+" allowed) as T.
template <class T>
T ParseNumber(const char* what, const std::string& source) {
  std::string_view text = Trim(source);
  // std::from_chars does not accept a leading "+", so it is dropped here. "+-5" keeps its plus and
  // is refused below, as is a lone "+".
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range)
    throw ConversionError(fmt::format("{}: value out of range: \"{}\"", what, source));
  // Parsing stops at the first character that does not fit, so the end has to be checked: "12abc",
  // or "12.5" read as an integer, is refused instead of giving 12.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw ConversionError(fmt::format("{}: not a number: \"{}\"", what, source));
  return value;
}

// An integer of type T from a number, a boolean or an integer text.
template <class T>
T ToInteger(const char* what, const engine::Variant& o) {
  if (o.IsBool()) return o.AsBool() ? 1 : 0;
  if (o.IsString()) return ParseNumber<T>(what, o.AsString());
  if (!o.IsNumber()) throw ConversionError(fmt::format("{}: cannot convert {}", what, KindName(o)));
  double value = o.AsNumber();
  if (!std::isfinite(value))
    throw ConversionError(fmt::format("{}: not a finite number: {}", what, value));
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  double rounded = RoundHalfEven(value);
  // The upper bound 2^(digits) is exact as a double; the lower bound is -2^(digits).
  constexpr double limit = static_cast<double>(uint64_t{1} << std::numeric_limits<T>::digits);
  // Checked before the cast, which is undefined for values outside T. For int32_t the limit is
  // 2147483648: 2147483647.4 rounds down and passes, while 2147483647.5 rounds up to the limit and
  // is refused.
  if (rounded < -limit || rounded >= limit)
    throw ConversionError(fmt::format("{}: value out of range: {}", what, value));
  return static_cast<T>(rounded);
}

// Seeded once, on first use, and shared by both forms of Random without any locking.
std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

void Util::AttachEngine(engine::Engine* engine) {
  // Uploads belong to the engine whose HTTP service and frames carry them.
  if (engine != engine_.load()) uploader_.reset();
  engine_.store(engine);
}

engine::Engine* Util::engine() { return engine_.load(); }

std::string Util::DataPath() { return Device().persistentDataPath + "/" + LowerAppName() + "/"; }

// On Android the packaged files sit inside the application archive, so they are addressed by a jar
// URL and not by a plain file path.
std::string Util::AppContentPath() {
  const engine::Device& device = Device();
  if (device.platform == engine::Platform::Android)
    return "jar:file://" + device.dataPath + "!/assets/";
  return device.dataPath + "/StreamingAssets/";
}

// The editor takes the content folder under the working directory, mobile platforms take the
// per-user data folder, and the rest take the device's streaming assets path.
std::string Util::GetRelativePath() {
  const engine::Device& device = Device();
  if (device.isEditor) {
    std::error_code ec;
    std::string current = fs::current_path(ec).string();
    // Windows paths use backslashes, which do not belong in a URL.
    std::replace(current.begin(), current.end(), '\\', '/');
    return "file://" + current + "/Assets/StreamingAssets/";
  }
  if (device.IsMobile()) return "file:///" + DataPath();
  return "file://" + device.streamingAssetsPath() + "/";
}

// The content is checked first, so -1 is returned even when the generated bindings are missing as
// well. File system errors are not told apart from absence.
int32_t Util::CheckRuntimeFile() {
  const engine::Device& device = Device();
  if (!device.isEditor) return 0;
  std::error_code ec;
  const std::string content = device.dataPath + "/StreamingAssets/";
  if (!fs::is_directory(content, ec) || !HoldsFilesDirectly(content) ||
      !fs::is_regular_file(content + "Version.txt", ec))
    return -1;
  const std::string generated = Norvane::AppConst::FrameworkRoot() + "/Quenlet/Source/Generate/";
  if (!fs::is_directory(generated, ec) || !HoldsFilesDirectly(generated)) return -2;
  return 0;
}

std::string Util::md5(std::string_view source) {
  try {
    Md5Digest digest;
    digest.Update(source);
    return digest.Hex();
  } catch (const std::runtime_error&) {
    throw std::runtime_error("md5() fail: digest unavailable");
  }
}

std::string Util::md5file(const std::string& file) {
  try {
    return FileMd5().Of(file);
  } catch (const Md5FileError&) {
    // This handler has to precede the next one: Md5FileError derives from std::runtime_error and
    // would otherwise be caught there and wrapped in a new message.
    throw;
  } catch (const std::runtime_error& e) {
    throw Md5FileError(std::string("md5file() fail, error:") + e.what());
  }
}

// The gates change even while no engine is attached; the engine's filter is set only if there is
// one at this moment.
void Util::SetLogLevel(int32_t logType) {
  if (engine::Engine* e = engine()) e->log().SetFilter(logType);
  isLogOpen = logType == 3;
  isWarningOpen = logType == 3 || logType == 2;
  isErrorOpen = true;
  isExceptionOpen = true;
}

void Util::Log(const std::string& str) { Write(engine::LogType::Log, str); }
void Util::LogWarning(const std::string& str) { Write(engine::LogType::Warning, str); }
void Util::LogError(const std::string& str) { Write(engine::LogType::Error, str); }

// The default location is evaluated where Write is called, so a direct caller is recorded without
// passing anything.
void Util::Write(engine::LogType type, std::string message, std::source_location where) {
  if (engine::Engine* e = engine()) {
    e->log().Write(type, std::move(message), where);
    // The message may have been moved from by now, so the fallback below must not run.
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", engine::LogTypeName(type), message.c_str());
}

void Util::CallFunctionNoReturn(const std::string& module, const std::string& func) {
  if (IScriptHost* host = ScriptHost()) host->CallFunctionNoReture(module + "." + func);
}

void Util::CallFunctionArgNoReturn(const std::string& module, const std::string& func,
                                   const engine::Variant& obj) {
  if (IScriptHost* host = ScriptHost()) host->CallFunctionArgNoReture(module + "." + func, obj);
}

engine::Variant Util::CallFunctionAndReturn(const std::string& module, const std::string& func) {
  IScriptHost* host = ScriptHost();
  return host ? host->CallFunctionAndReture(module + "." + func) : engine::Variant();
}

engine::Variant Util::CallFunctionArgAndReturn(const std::string& module, const std::string& func,
                                               const engine::Variant& obj) {
  IScriptHost* host = ScriptHost();
  return host ? host->CallFunctionArgAndReture(module + "." + func, obj) : engine::Variant();
}

void Util::CallFunctionArg2NoReturn(const std::string& func, const engine::Variant& obj,
                                    const engine::Variant& obj2) {
  if (IScriptHost* host = ScriptHost()) host->CallFunctionArg2NoReture(func, obj, obj2);
}

// Wall-clock time can jump when the system clock is adjusted, so differences between two readings
// are not reliable durations.
double Util::GetTimestamp() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now() - theDataTime)
      .count();
}

// "a_b_42" gives "42", "42" stays as it is, and "a_" gives an empty string.
std::string Util::Uid(const std::string& uid) {
  size_t last = uid.rfind('_');
  return last == std::string::npos ? uid : uid.substr(last + 1);
}

int32_t Util::Int(const engine::Variant& o) { return ToInteger<int32_t>("Int", o); }

int64_t Util::Long(const engine::Variant& o) { return ToInteger<int64_t>("Long", o); }

float Util::Float(const engine::Variant& o) {
  float single;
  if (o.IsBool()) {
    single = o.AsBool() ? 1.0f : 0.0f;
  } else if (o.IsString()) {
    single = ParseNumber<float>("Float", o.AsString());
  } else if (o.IsNumber()) {
    double value = o.AsNumber();
    if (!std::isfinite(value))
      throw ConversionError(fmt::format("Float: not a finite number: {}", value));
    // Tested before the cast, because converting a double beyond float's range is undefined.
    if (std::fabs(value) > std::numeric_limits<float>::max())
      throw ConversionError(fmt::format("Float: value out of range: {}", value));
    single = static_cast<float>(value);
  } else {
    throw ConversionError(fmt::format("Float: cannot convert {}", KindName(o)));
  }
  // Catches texts such as "inf" and "nan", which std::from_chars accepts as floating-point values.
  if (!std::isfinite(single))
    throw ConversionError(fmt::format("Float: not a finite number: {}", single));
  // Scaled and rounded in double, halves to even: 0.125 becomes 12.5, then 12, and gives 0.12,
  // while 0.375 gives 0.38.
  return static_cast<float>(RoundHalfEven(static_cast<double>(single) * 100.0) / 100.0);
}

float Util::Random(float min, float max) {
  // Inclusive at both ends: the generator's whole range maps onto [0, 1].
  double t = static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max());
  // Swapped bounds work too: with min 5 and max 2 the result runs from 5 down to 2.
  return static_cast<float>(min + t * (static_cast<double>(max) - min));
}

int32_t Util::Random(int32_t min, int32_t max) {
  if (max <= min) return min;
  // The distribution includes both its bounds, hence max - 1: Random(0, 3) gives 0, 1 or 2. The
  // early return above also keeps the subtraction from overflowing, since the smallest int32_t as
  // max is never greater than min.
  return std::uniform_int_distribution<int32_t>(min, max - 1)(Generator());
}

bool Util::NetAvailable() { return Device().reachability != engine::Reachability::NotReachable; }

bool Util::IsWifi() { return Device().reachability == engine::Reachability::ViaLocalArea; }

std::optional<std::string> Util::GetSystemInfo(int32_t infoIndex) {
  if (infoIndex == 1) return Device().operatingSystem;
  if (infoIndex == 2) return Device().deviceModel;
  return std::nullopt;
}

std::string Util::GetFileText(const std::string& path) { return engine::io::ReadText(path); }

void Util::LuaGC() {
  if (IScriptHost* host = ScriptHost()) host->LuaGC();
}

void Util::ClearMemory() {
  HostGC();
  LuaGC();
}

void Util::OpenLogWindow() {
  engine::Engine* e = engine();
  if (e == nullptr) return;
  engine::SceneObject* host = e->scene().Find("GameManager");
  if (host == nullptr) return;
  if (auto* entry = host->GetComponent<IEntryComponent>()) entry->OpenLogWindow();
}

void Util::PostLogInfo(const std::string& content, std::unique_ptr<IScriptFunction> luac) {
  // The endpoint is told the body is UTF-8: bytes that are not become U+FFFD.
  PosInfoAsync(engine::io::DecodeText(fixdLogString + content), std::move(luac));
}

// Without an engine nothing can be sent, so the script function is answered with false at once.
void Util::PosInfoAsync(std::string content, std::unique_ptr<IScriptFunction> luac) {
  engine::Engine* e = engine();
  if (e == nullptr) {
    ReportUploader::Answer(std::move(luac), false);
    return;
  }
  // The uploader is built on this engine, which is why AttachEngine discards it before storing a
  // different one.
  if (!uploader_) uploader_ = std::make_unique<ReportUploader>(*e);
  uploader_->Post(Norvane::AppConst::WebUrlLog, std::move(content), std::move(luac));
}

// Asking does not create the uploader; without one the answer is false.
bool Util::InLogPost() { return uploader_ && uploader_->busy(); }

// The attached engine stays attached; only the settings, the scene state and the uploader are
// reset.
void Util::ResetForTests() {
  isLogOpen = isWarningOpen = isErrorOpen = isExceptionOpen = true;
  userId = 0;
  ResetSceneForTests();
  uploader_.reset();
}

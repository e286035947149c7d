#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/IScriptFunction.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class AnimationClip;
class Animator;
class Camera;
class Engine;
class RenderPipelineAsset;
class SceneObject;
class Template;
}  // namespace engine
class ReportUploader;

// A value that Int, Long or Float cannot convert.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// md5file could not read its file; the message carries the system's reason.
class Md5FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A scene look-up that found nothing (no camera with the tag, no "Canvas", an object
// without a parent, no canvas above, an animator without a controller), or a scene
// operation given nothing to work on. Scripts get it as a script error; the caches stay
// empty.
class SceneLookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Static services shared by every subsystem: paths, digests, log gates, calls into
// scripts, conversions and device queries. Main thread unless a member says otherwise.
class Util {
 public:
  // The engine whose log, clock and device facts the static services use; set once at start.
  static void AttachEngine(engine::Engine* engine);
  static engine::Engine* engine();

  // Epoch of GetTimestamp: 1970-01-01 00:00:00 UTC.
  static const std::chrono::system_clock::time_point theDataTime;

  // The player's id; written into every error report.
  static int64_t userId;

  // Four control characters that begin every error report body; the log endpoint expects them.
  static constexpr std::string_view kFixdLogBytes = "\x01\x02\x03\x04";
  static const std::string fixdLogString;

  // Log gates, set together from a log level; consulted by the writers of diagnostic lines.
  static bool isLogOpen;
  static bool isWarningOpen;
  static bool isErrorOpen;
  static bool isExceptionOpen;

  // The per-user data folder: the persistent data path + "/" + the lower-case app name + "/".
  static std::string DataPath();
  // Root of the packaged content: a "jar:file://…!/assets/" URL on Android, else the
  // application data path + "/StreamingAssets/".
  static std::string AppContentPath();
  // File URL of the content folder.
  static std::string GetRelativePath();
  // Editor only: -1 without packaged content, -2 without generated bindings, else 0.
  static int32_t CheckRuntimeFile();

  // 32 lower-case hex digits of the MD5 of the text's bytes, or of the file's bytes.
  // md5file throws Md5FileError ("md5file() fail, error:" + reason).
  static std::string md5(std::string_view source);
  static std::string md5file(const std::string& file);

  // Sets the engine log's type filter, then the gates: 3 opens all four, 2 all but the
  // informational one, anything else only errors and exceptions.
  static void SetLogLevel(int32_t logType);

  // Straight to the engine log (the gates do not apply).
  static void Log(const std::string& str);
  static void LogWarning(const std::string& str);
  static void LogError(const std::string& str);

  // Writes to the engine log, or to standard error while no engine is attached.
  static void Write(engine::LogType type, std::string message,
                    std::source_location where = std::source_location::current());

  // Calls the script function module.func (CallFunctionArg2NoReturn: func is the full
  // dotted name). Without a Lua host they do nothing and the returning forms give nil.
  static void CallFunctionNoReturn(const std::string& module, const std::string& func);
  static void CallFunctionArgNoReturn(const std::string& module, const std::string& func,
                                      const engine::Variant& obj);
  static engine::Variant CallFunctionAndReturn(const std::string& module, const std::string& func);
  static engine::Variant CallFunctionArgAndReturn(const std::string& module,
                                                  const std::string& func,
                                                  const engine::Variant& obj);
  static void CallFunctionArg2NoReturn(const std::string& func, const engine::Variant& obj,
                                       const engine::Variant& obj2);

  // Milliseconds since theDataTime, UTC wall clock, with fractions. Any thread.
  static double GetTimestamp();

  // The text after the last "_", or all of it.
  static std::string Uid(const std::string& uid);
  // A number (rounded, halves to even), a boolean (1 or 0) or a numeric text; anything
  // else, or a value out of range, throws ConversionError. Float rounds to two decimals.
  static int32_t Int(const engine::Variant& o);
  static int64_t Long(const engine::Variant& o);
  static float Float(const engine::Variant& o);
  // From min to max, both included; the integer form excludes max (min when max <= min).
  static float Random(float min, float max);
  static int32_t Random(int32_t min, int32_t max);

  static bool NetAvailable();
  static bool IsWifi();
  // 1: the operating system, 2: the device model, else nothing.
  static std::optional<std::string> GetSystemInfo(int32_t infoIndex);
  // The whole file as text (byte-order mark honoured); throws engine::io's FileError.
  static std::string GetFileText(const std::string& path);
  static bool CheckEnvironment() { return true; }

  // The shell's own memory has no collector: HostGC does nothing.
  static void HostGC() {}
  static void LuaGC();
  static void ClearMemory();

  // --- The scene half: cameras, canvas, placement, sorting, screen, input, animators,
  // quality levels and the safe-area watcher. All need an attached engine.

  // Operations whose classes live above this layer, registered by those layers at start-up
  // (scripting/SceneHooks.h): the effect scaler, the safe-area watcher and the load of a
  // quality level's render pipeline asset (with a bundle reference that is never given
  // back; null when the bundle does not load).
  struct SceneHooks {
    std::function<void(engine::SceneObject& go, float scale, bool alsoScaleGameobject)> scaleEffect;
    std::function<void()> addSafeAreaUpdater;
    std::function<void()> removeSafeAreaUpdater;
    std::function<std::shared_ptr<engine::Object>(const std::string& bundle,
                                                  const std::string& asset)>
        loadQualityAsset;
  };
  static void SetSceneHooks(SceneHooks hooks);

  // A quality level that has been switched to, with its render pipeline asset (none when the
  // load failed) and the asset's own shadow distance once an override has been applied.
  struct QualityInfo {
    std::shared_ptr<engine::RenderPipelineAsset> zentraAsset;
    float defaultShadowDist = 0;
    bool captured = false;  // defaultShadowDist holds the asset's own distance
  };

  // Look-up caches, filled on first use and again once their object is gone.
  static engine::Ref<engine::Camera> uiCamera;
  static engine::Ref<engine::Camera> sCamera;
  static engine::Ref<engine::SceneObject> rootTr;
  static engine::Ref<engine::SceneObject> mainCanvasTr;
  static std::map<int32_t, QualityInfo> allQualitys;
  static int32_t curQualityLevel;
  static float curLevelQualityShadowDist;

  // The cameras of the active objects tagged "GuiCamera" and "MainCamera"; the size of the
  // rect of the active object named "Canvas", and its object. SceneLookupError when there
  // is none.
  static engine::Camera& GetUICamera();
  static engine::Camera& GetSCamera();
  static float GetUIScreenWidth();
  static float GetUIScreenHeight();
  static engine::SceneObject& GetMainCanvasTr();
  // True for nil and for an engine object that has been destroyed.
  static bool IsHasNil(const engine::Variant& obj);

  // World positions seen through a camera (the scene camera without one), as interface
  // positions: the interface camera's world point at the same viewport point, z = 0. The
  // setters put the object there. A null camera or object is a SceneLookupError.
  static engine::Vec3 ToUIPos2(engine::Vec3 pos);
  static engine::Vec3 ToUIPos(float x, float y, float z);
  static engine::Vec3 ToUIPos2FromCamera(engine::Camera* camera, engine::Vec3 pos);
  static engine::Vec3 ToUIPosFromCamera(engine::Camera* camera, float x, float y, float z);
  static void SetToUIPos2(engine::SceneObject* tr, engine::Vec3 pos);
  static void SetToUIPos(engine::SceneObject* tr, float x, float y, float z);
  static void SetToUIPosFromCamera(engine::Camera* camera, engine::SceneObject* tr, float x,
                                   float y, float z);
  static void SetToUIPosFromCamera2(engine::Camera* camera, engine::SceneObject* tr,
                                    engine::Vec3 result);

  // The object at a path under `go` (a name finds a direct child, "a/b" descends), or under
  // its parent (SceneLookupError without one); null when there is none.
  static engine::SceneObject* Child(const engine::SceneObject& go, const std::string& subnode);
  static engine::SceneObject* Peer(const engine::SceneObject& go, const std::string& subnode);
  // Destroys every T on `go` (at the end of the frame) and adds a fresh one.
  template <class T>
  static T& Add(engine::SceneObject& go) {
    for (T* old : go.GetComponents<T>()) go.scene().Destroy(*old);
    return go.AddComponent<T>();
  }
  // The T on the object at `subnode` under `go` (see Child), or null.
  template <class T>
  static T* Get(const engine::SceneObject& go, const std::string& subnode) {
    engine::SceneObject* found = Child(go, subnode);
    return found ? found->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* Get(const engine::Component& from, const std::string& subnode) {
    return Get<T>(from.gameObject(), subnode);
  }
  // A copy of a template or of a live object under `parent`, keeping its world rotation, at
  // local position zero and local scale one. Null when the template's bundle was unloaded.
  static engine::SceneObject* Instantiate(const engine::Template& go, engine::SceneObject* parent);
  static engine::SceneObject* Instantiate(const engine::SceneObject& go,
                                          engine::SceneObject* parent);
  static engine::SceneObject* NewObjToParent(const engine::Template& model,
                                             engine::SceneObject* parent);
  static engine::SceneObject* NewObjToParent(const engine::SceneObject& model,
                                             engine::SceneObject* parent);
  // Moves `child` under `parent` keeping its world placement, then puts it at local position
  // zero and local scale one.
  static void SetParent(engine::SceneObject& child, engine::SceneObject* parent);
  // Destroys every child at the end of the frame, last first; nothing for null.
  static void ClearChild(engine::SceneObject* go);
  static void ChangeObjLayer(engine::SceneObject& parent, int32_t layername);
  // The renderers on the object and all its descendants, inactive ones included.
  static void ChangeObjSorting(engine::SceneObject& go, int32_t sort);
  static void ChangeObjSortLayer(engine::SceneObject& go, int32_t layer);
  // Those renderers take the sorting layer of the nearest canvas on `target` or above it and
  // its sorting order + sort (SceneLookupError without a canvas).
  static void SetUIEffectRelativeSort(const engine::SceneObject& target, engine::SceneObject& go,
                                      int32_t sort);
  // The object's effect scaler (added when missing) scales its effects to `scale`.
  static void ScaleEffect(engine::SceneObject& go, float scale, bool alsoScaleGameobject);

  // Automatic rotation within the portrait pair (vertical) or the landscape pair.
  static void SetScreenDirection(bool vertical);
  static int32_t GetScreenRefreshRate();
  // True only in the frame in which the first touch begins, when it is not over the interface.
  static bool IsCanClickSceneObj();
  // Bool, integer and float parameters back to their defaults; triggers are left alone.
  static void ResetAnimatorPara(engine::Animator& animator);
  // The first clip of the controller by name hash or exact name; null when there is none,
  // SceneLookupError without a controller.
  static std::shared_ptr<engine::AnimationClip> GetAnimationClipFromAnimatorForNameHash(
      const engine::Animator& ani, int32_t nameHash);
  static std::shared_ptr<engine::AnimationClip> GetAnimationClipFromAnimatorForName(
      const engine::Animator& ani, const std::string& name);

  // Switches the quality level, loading its render pipeline asset the first time and carrying
  // the shadow-distance override over. A level that does not exist is refused
  // (engine::QualityLevelError) before anything changes.
  static void SetQuality(int32_t level);
  // The shadow-distance override of the current level (0 gives the asset its own distance
  // back); nothing at all while editor resources are in use.
  static void SetQualityShadowDist(float dist);
  static void AddSafeAreaUpdater();
  static void RemoveSafeAreaUpdater();

  // Shows the debug console and the frame-rate overlay: the "GameManager" object's entry
  // component opens them. Nothing happens without that object or its entry component.
  static void OpenLogWindow();

  // Sends fixdLogString + content to AppConst::WebUrlLog and returns once the upload is
  // started. `luac` (may be null) is called on the main thread with true on a 2xx answer
  // and false on anything else, then released.
  static void PostLogInfo(const std::string& content, std::unique_ptr<IScriptFunction> luac);
  // The upload of one whole body (ReportUploader).
  static void PosInfoAsync(std::string content, std::unique_ptr<IScriptFunction> luac);
  // True while an upload starts or completes: what is logged then is not sent as a report.
  static bool InLogPost();

  // Start-up values again (tests only).
  static void ResetForTests();

 private:
  static engine::SceneObject* Placed(engine::SceneObject* copy, engine::SceneObject* parent,
                                     const engine::Matrix4x4& worldRotation);
  static void ResetSceneForTests();
  static SceneHooks hooks_;
  static std::atomic<engine::Engine*> engine_;
  // The attached engine's uploads; made at the first report, gone with the engine.
  static std::unique_ptr<ReportUploader> uploader_;
};

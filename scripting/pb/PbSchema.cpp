/*
 * Grows one descriptor pool file by file and can go back to its last good state. Load parses a
 * set, builds its files in import order and, if one fails, replays the kept file protos into a new
 * pool. Lookups and new messages go through that pool and the factory on top of it. A failed Load
 * or a Clear replaces both, so descriptors found earlier are dead afterwards.
 */
#include "scripting/pb/PbSchema.h"

#include <climits>
#include <set>

namespace scripting::pb {

namespace gp = google::protobuf;

namespace {

// Keeps the first error the pool reports, as "file: element: message".
class FirstErrorCollector : public gp::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string& filename, const std::string& element_name, const gp::Message*,
                ErrorLocation, const std::string& message) override {
    if (!error.empty()) return;
    error = filename;
    if (!element_name.empty()) error += ": " + element_name;
    error += ": " + message;
  }
  std::string error;
};

// Pool lookups want the bare full name, so ".game.Item" becomes "game.Item"; at most one dot is
// removed.
std::string_view WithoutLeadingDot(std::string_view name) {
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  return name;
}

}  // namespace

PbSchema::PbSchema() { Rebuild(); }

PbSchema::~PbSchema() = default;

bool PbSchema::Load(std::string_view bytes, std::string& error) {
  gp::FileDescriptorSet set;
  if (bytes.size() > INT_MAX || !set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    error = "malformed descriptor set";
    return false;
  }
  bool built = false;
  // An exception while building becomes a plain failure, so the rollback below still runs.
  try {
    built = BuildInOrder(set, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (built) return true;
  Rebuild();  // drop whatever part of the set was built
  return false;
}

// Builds each file after the files of the set it imports; imports outside the set must already
// be loaded.
bool PbSchema::BuildInOrder(const gp::FileDescriptorSet& set, std::string& error) {
  std::set<std::string, std::less<>> inSet;
  for (const auto& file : set.file()) inSet.insert(file.name());
  std::vector<bool> built(set.file_size(), false);
  std::set<std::string, std::less<>> builtNames;
  std::vector<gp::FileDescriptorProto> added;
  int remaining = set.file_size();
  while (remaining > 0) {
    bool progress = false;
    // With b (imports a) listed before a, the first pass skips b and builds a, and the second
    // builds b.
    for (int i = 0; i < set.file_size(); ++i) {
      if (built[i]) continue;
      const gp::FileDescriptorProto& file = set.file(i);
      bool ready = true;
      for (const std::string& dependency : file.dependency()) {
        if (inSet.count(dependency) != 0 && builtNames.count(dependency) == 0) ready = false;
      }
      if (!ready) continue;
      const bool known = pool_->FindFileByName(file.name()) != nullptr;
      FirstErrorCollector collector;
      if (pool_->BuildFileCollectingErrors(file, &collector) == nullptr) {
        error = collector.error.empty() ? file.name() + ": cannot build" : collector.error;
        return false;
      }
      // A file the pool already knew has its copy kept already; adding it again would grow files_
      // at every reload.
      if (!known) added.push_back(file);
      built[i] = true;
      builtNames.insert(file.name());
      --remaining;
      progress = true;
    }
    // A pass that builds nothing leaves only files held up by a cycle; without this exit the loop
    // would never end.
    if (!progress) {
      error = "import cycle in descriptor set";
      return false;
    }
  }
  // Kept only once the whole set is built, so Rebuild after a failure sees just the earlier files.
  for (auto& file : added) files_.push_back(std::move(file));
  return true;
}

void PbSchema::Clear() {
  files_.clear();
  Rebuild();
}

void PbSchema::Rebuild() {
  // The factory goes first, while the pool its prototypes point into is still alive.
  factory_.reset();
  auto pool = std::make_unique<gp::DescriptorPool>();
  for (const auto& file : files_) pool->BuildFile(file);  // built once before, so it builds again
  pool_ = std::move(pool);
  factory_ = std::make_unique<gp::DynamicMessageFactory>(pool_.get());
}

const gp::Descriptor* PbSchema::FindMessage(std::string_view name) const {
  return pool_->FindMessageTypeByName(std::string(WithoutLeadingDot(name)));
}

const gp::EnumDescriptor* PbSchema::FindEnum(std::string_view name) const {
  return pool_->FindEnumTypeByName(std::string(WithoutLeadingDot(name)));
}

std::unique_ptr<gp::Message> PbSchema::NewMessage(const gp::Descriptor* type) {
  return std::unique_ptr<gp::Message>(factory_->GetPrototype(type)->New());
}

}  // namespace scripting::pb

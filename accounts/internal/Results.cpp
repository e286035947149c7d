#include "accounts/internal/Results.h"

#include "accounts/ResultDelivery.h"

namespace accounts::internal {

namespace {
void DeliverArray(const char* function, engine::VariantArray array) {
  engine::VariantArray args;
  args.emplace_back(std::move(array));
  ResultDelivery::Deliver(function, std::move(args));
}
}  // namespace

engine::Variant Text(const std::optional<std::string>& text) {
  return text ? engine::Variant(*text) : engine::Variant();
}

void DeliverLoginSucceeded(int32_t channel, const std::optional<std::string>& a,
                           const std::optional<std::string>& b) {
  DeliverArray(kLoginCall, {channel, 1, Text(a), Text(b)});
}

void DeliverLoginFailed(int32_t channel) { DeliverArray(kLoginCall, {channel, 0}); }

void DeliverDetails(int32_t channel, engine::VariantArray fields) {
  engine::VariantArray array;
  array.reserve(fields.size() + 1);
  array.emplace_back(channel);
  for (engine::Variant& field : fields) array.push_back(std::move(field));
  DeliverArray(kDetailCall, std::move(array));
}

}  // namespace accounts::internal

#pragma once
// A scene object template: what copies are made from (Engine::instantiate). The engine only
// carries it; the scene source that made it (scene files: engine/data) reads what is inside.
#include <memory>
#include <string>

namespace mm {

struct TemplateData {
  std::string name;  // the template's name (its file name without .json)
  std::string file;  // where it came from, for messages
  virtual ~TemplateData() = default;
};

class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
  bool empty() const { return !data_; }
  explicit operator bool() const { return !empty(); }
  const std::string& name() const {
    static const std::string none;
    return data_ ? data_->name : none;
  }
  const TemplateData* data() const { return data_.get(); }

 private:
  std::shared_ptr<const TemplateData> data_;
};

}  // namespace mm

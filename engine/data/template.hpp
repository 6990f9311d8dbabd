#pragma once
// A scene object template: a parsed and checked template file that copies are made from.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace mm {

struct TemplateData {
  std::string name;       // file name without .json
  std::string file;       // for messages
  nlohmann::json object;  // the root object description
};

class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
  bool empty() const { return !data_; }
  explicit operator bool() const { return !empty(); }
  const std::string& name() const;
  const TemplateData* data() const { return data_.get(); }

 private:
  std::shared_ptr<const TemplateData> data_;
};

}  // namespace mm

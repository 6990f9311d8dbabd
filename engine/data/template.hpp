#pragma once
// A template file: a parsed and checked template that copies are made from.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/template.hpp"

namespace mm {

struct TemplateFile : TemplateData {
  TemplateFile(std::string name_, std::string file_, nlohmann::json object_) : object(std::move(object_)) {
    name = std::move(name_);
    file = std::move(file_);
  }
  nlohmann::json object;  // the root object description
};

}  // namespace mm

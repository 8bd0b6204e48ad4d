#!/usr/bin/env bash
# The C++ sources stay formatted by the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror
echo "format: $(git ls-files '*.cpp' '*.hpp' | wc -l) files formatted"

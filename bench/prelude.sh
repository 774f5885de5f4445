# How every benchmark script starts. Source it with the script's default
# number of runs and the script's own arguments:
#   source "$(dirname "$0")/../prelude.sh" DEFAULT_RUNS "$@"
# The script's arguments are BUILD_DIR [RUNS] (RUNS may also come from the
# environment). Sets build (absolute), runs and here (the script's folder),
# and makes the script stop at the first failing command.
set -euo pipefail
build=$(cd "${2:-build}" && pwd)
runs=${3:-${RUNS:-$1}}
here=$(cd "$(dirname "$0")" && pwd)

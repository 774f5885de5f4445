# Sourced by the shell tests that need no desktop: a work folder removed at
# exit, a component registry of the test's own inside it, and the counting of
# failed checks (verdicts.sh).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KISMO_REGISTRY=$work/registry.ini
. "$(dirname "${BASH_SOURCE[0]}")/verdicts.sh"

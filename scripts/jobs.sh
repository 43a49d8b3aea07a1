# Sourced by every script: JOBS caps the parallel jobs of builds and test
# runs. Default: every core. JOBS must be a positive whole number.
JOBS=${JOBS:-$(nproc)}
if ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive whole number, not '$JOBS'" >&2
  exit 2
fi
export JOBS

# Brindlemox: the two commands a user and CI need.
BUILD ?= build
JOBS ?= $(shell nproc)
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# WERROR=ON makes every compiler warning fail the build (CI sets it).
WERROR ?= OFF

.DEFAULT_GOAL := build
.PHONY: deps configure build test test-times run bench install clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLEMOX_WERROR=$(WERROR) $(LAUNCHER)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# tests/test_times.txt from the last `make test` (run on a quiet machine): ctest
# starts the longest tests first from it in a fresh build folder, and a
# sanitizer build runs the shortest together (tests/batched_tests.cmake).
test-times:
	cd $(BUILD) && ctest -N | awk '/^ *Test +#/ {print $$3}' > Testing/names.txt
	awk 'NR == FNR {keep[$$1] = 1; next} /^---/ {exit} NF == 3 && ($$1 in keep) {t[$$1] = $$0} \
	  END {for (n in t) print t[n]}' $(BUILD)/Testing/names.txt \
	  $(BUILD)/Testing/Temporary/CTestCostData.txt | LC_ALL=C sort > tests/test_times.txt

# Only the program: the tests, benchmarks and fuzz replays are built by `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target brindlemox
	./$(BUILD)/brindlemox $(ARGS)

# PREFIX=/usr/local by default; the binary goes to bin/, the shipped files to share/brindlemox.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	./$(BUILD)/brindlemox_bench

clean:
	rm -rf $(BUILD)

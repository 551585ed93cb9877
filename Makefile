# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?= -DLUMTRA_WERROR=$(if $(CI),ON,OFF)

.PHONY: all deps build run test sanitize fuzz bench package install clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# Builds, writes the demo trace and starts the viewer on it.
run: build
	bash scripts/run-demo $(BUILD)

# Builds and runs every test; then the whole suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer; then a short fuzzing run
# of the trace readers.
test: build
	cd $(BUILD) && ctest -j$(JOBS) --output-on-failure
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz

# Every target instrumented; any sanitizer report fails its test.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DSANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && ctest -j$(JOBS) --output-on-failure

# libFuzzer needs clang: the newest installed one with its fuzzer runtime.
fuzz: deps
	@v=$$(bash scripts/newest-clang) && \
	  echo "fuzz build with clang-$$v" && \
	  CC=clang-$$v CXX=clang++-$$v cmake -S . -B $(FUZZ_BUILD) -DLUMTRA_FUZZ_ONLY=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	bash tests/fuzz/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	bash bench/run-all $(BUILD)

# The Debian package of the programs and their desktop files, in $(BUILD)/package.
package: build
	cmake --build $(BUILD) --target package

# Installs under /usr/local (or PREFIX=...; DESTDIR=... for a staging folder).
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

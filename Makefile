# The two entry points of a fresh machine: `make run` and `make test`.
# Both install the Debian packages that are missing (when run as root), configure and build.

PRESET ?= default
JOBS   ?= $(shell nproc)
BUILD  := build
ifeq ($(PRESET),ci)
BUILD  := build-ci
endif

PACKAGES := build-essential cmake pkg-config clang libclang-rt-14-dev qt6-base-dev qt6-base-dev-tools libgl-dev \
            libgtest-dev libgmock-dev googletest libbenchmark-dev libxcb1-dev \
            xvfb xauth x11-utils icewm fonts-liberation fontconfig openssl chromium

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages (run as root or install them): $$missing"; exit 1; \
	  fi; \
	fi

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET) -j $(JOBS)

# The fonts the pages name are looked up through the alias the package installs.
run: build
	FONTCONFIG_FILE=$(CURDIR)/$(BUILD)/fonts.conf $(BUILD)/bin/WEBServerVexo

bench: deps
	cmake --preset bench && cmake --build --preset bench -j $(JOBS)

FUZZ_SECONDS ?= 30
FUZZERS := exec_file page_file project_file settings_file update_page

# Each reader's fuzzer runs FUZZ_SECONDS from its seed corpus (fuzz/corpus); findings land in
# build-fuzz/findings and fail the run.
fuzz: deps
	@command -v clang++ >/dev/null || { echo "clang++ is needed for libFuzzer"; exit 1; }
	cmake --preset fuzz && cmake --build --preset fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@set -e; mkdir -p build-fuzz/findings; for f in $(FUZZERS); do \
	  corpus=fuzz/corpus/$$(echo $$f | sed 's/_file//; s/_page//'); work=build-fuzz/corpus-$$f; mkdir -p $$work; \
	  echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=4096 \
	    -artifact_prefix=build-fuzz/findings/$$f- $$work $$corpus > $$work.log 2>&1 \
	    || { tail -n 40 $$work.log; exit 1; }; tail -n 1 $$work.log; \
	done

clean:
	rm -rf build build-ci build-bench build-fuzz build-sanitize build-windows

# The Win32 side of the platform layer (platform/win32), cross-built with mingw-w64 and tested
# under wine in a prefix of its own in build-windows, with no display. Debian has no Qt for
# mingw, so this tests the Qt-free Win32 code; the Qt adapters over it are compiled for syntax
# only, against this machine's Qt headers (docs/windows.md).
WINDOWS_PACKAGES := cmake g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64 qt6-base-dev
WINDOWS_BUILD    := build-windows

.PHONY: test-windows
test-windows:
	@missing=$$(for p in $(WINDOWS_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages (run as root or install them): $$missing"; exit 1; \
	  fi; \
	fi
	cmake -S platform/win32 -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_WARNINGS_AS_ERRORS=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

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
            qt6-translations-l10n xvfb xauth x11-utils icewm fonts-liberation fontconfig openssl chromium \
            lintian desktop-file-utils appstream man-db

.PHONY: all deps configure build test run bench fuzz clean

all: build

# $(call install-missing,PACKAGES,APT OPTIONS): installs the packages that are missing.
define install-missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $(2) $$missing; \
	  else \
	    echo "Missing packages (run as root or install them): $$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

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

# Windows: the three programs and every test cross-built with mingw-w64 against the Qt for mingw
# of QT_MINGW_ARCHIVE (unpacked into the build folder once, after its checksum is checked), the
# tests run under wine in a prefix of its own in build-windows, and the NSIS installer
# (docs/windows.md). The Linux build never needs any of it.
WINDOWS_PACKAGES := cmake g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64 \
                    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n nsis xz-utils
WINDOWS_BUILD    := build-windows
QT_MINGW_VERSION := 6.4.2
QT_MINGW_SHA256  := 122b71b3fac5d473e53a93f9b6829f4a3b23641e1fec7bcc9fe74b3787e32993
# Beside the project folder unless named: never a folder of one machine.
QT_MINGW_ARCHIVE ?= $(abspath $(CURDIR)/../shared/qt6-mingw/qt6-mingw-$(QT_MINGW_VERSION).tar.xz)
QT_MINGW_PREFIX  := $(WINDOWS_BUILD)/qt6-mingw/$(QT_MINGW_VERSION)

.PHONY: windows-deps qt-mingw windows test-windows

windows-deps:
	$(call install-missing,$(WINDOWS_PACKAGES),--no-install-recommends)

qt-mingw:
	@if [ ! -f $(QT_MINGW_PREFIX)/.unpacked ]; then \
	  if [ -z "$(QT_MINGW_ARCHIVE)" ] || [ ! -f "$(QT_MINGW_ARCHIVE)" ]; then \
	    echo "The Qt for mingw archive is missing: looked for $(QT_MINGW_ARCHIVE);"; \
	    echo "  name it with QT_MINGW_ARCHIVE=/path/to/qt6-mingw-$(QT_MINGW_VERSION).tar.xz"; \
	    exit 1; \
	  fi; \
	  echo "$(QT_MINGW_SHA256)  $(QT_MINGW_ARCHIVE)" | sha256sum -c --quiet - \
	    || { echo "$(QT_MINGW_ARCHIVE) is not the archive this build expects (sha256)"; exit 1; }; \
	  rm -rf $(QT_MINGW_PREFIX) && mkdir -p $(dir $(QT_MINGW_PREFIX)); \
	  echo "Unpacking $(QT_MINGW_ARCHIVE)"; \
	  tar -xJf "$(QT_MINGW_ARCHIVE)" -C $(dir $(QT_MINGW_PREFIX)) && touch $(QT_MINGW_PREFIX)/.unpacked; \
	fi

windows: windows-deps qt-mingw
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS) --target all installer

test-windows: windows
	ctest --preset windows -j $(JOBS)

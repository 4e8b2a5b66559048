/*
 * Provides the web origin and version as program-wide compile-time string constants.
 */
#pragma once

namespace BuildConfig {
inline constexpr char webOrigin[] = "https://app.marlowfin.com";
inline constexpr char version[] = "0.1.0";
}

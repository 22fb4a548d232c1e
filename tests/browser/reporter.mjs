// The browser test's report: a line for each test as it ends ("ok" or
// "FAILED" with the reason; none for a test not picked), what the test printed, and last
// "ENGINE: N passed, M failed" (with ", K skipped" when a test could not run
// in the engine, each named with its reason), which scripts/test-browser adds up.
export default async function* report(source) {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  for await (const { type, data } of source) {
    if (type === "test:stdout" || type === "test:stderr") {
      yield data.message;
    } else if (type === "test:pass" && data.details?.type !== "suite" && typeof data.skip === "string" &&
               !/does not match/.test(data.skip)) {
      ++skipped;
      yield `skipped ${data.name}: ${data.skip}\n`;
    } else if (type === "test:pass" && data.details?.type !== "suite" && !data.skip) {
      ++passed;
      yield `ok     ${data.name} (${Math.round(data.details.duration_ms)} ms)\n`;
    } else if (type === "test:fail" && data.details?.type !== "suite") {
      ++failed;
      const error = data.details.error;
      yield `FAILED ${data.name}\n${error?.cause?.stack || error?.stack || error}\n`;
    }
  }
  const engine = process.env.KIT_BROWSER || "chromium";
  yield `${engine}: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ""}\n`;
}

// The browser test's report: a line for each test as it ends ("ok" or
// "FAILED" with the reason; none for a test not picked), what the test printed, and last
// "N passed, M failed", which scripts/test-browser's callers read.
export default async function* report(source) {
  let passed = 0;
  let failed = 0;
  for await (const { type, data } of source) {
    if (type === "test:stdout" || type === "test:stderr") {
      yield data.message;
    } else if (type === "test:pass" && data.details?.type !== "suite" && !data.skip) {
      ++passed;
      yield `ok     ${data.name} (${Math.round(data.details.duration_ms)} ms)\n`;
    } else if (type === "test:fail" && data.details?.type !== "suite") {
      ++failed;
      const error = data.details.error;
      yield `FAILED ${data.name}\n${error?.cause?.stack || error?.stack || error}\n`;
    }
  }
  yield `${passed} passed, ${failed} failed\n`;
}

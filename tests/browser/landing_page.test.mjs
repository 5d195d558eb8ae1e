// The landing page as Chromium shows it from the preview server: texts, layout, quiet loading
// and the served bytes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';
import {
    landingFile,
    landingOrigin,
    openSession,
    remoteAddress,
    saveScreenshot,
} from './preview_session.mjs';

let session;
before(async () => {
    session = await openSession();
});
after(async () => {
    await session?.close();
});

// Sizes a reader sees, in CSS pixels.
function measure(page) {
    return page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect().toJSON();
        const main = document.querySelector('main');
        const mark = document.querySelector('.mark');
        const word = document.querySelector('.brand > div:not(.mark)');
        const style = (element) => getComputedStyle(element);
        return {
            viewport: { width: innerWidth, height: innerHeight },
            main: box(main),
            mark: box(mark),
            markBorder: ['Top', 'Right', 'Bottom', 'Left'].map((side) =>
                ['Width', 'Style', 'Color'].map((part) => style(mark)[`border${side}${part}`]).join(' '),
            ),
            markRadius: style(mark).borderRadius,
            markFontSize: style(mark).fontSize,
            word: {
                fontSize: style(word).fontSize,
                fontWeight: style(word).fontWeight,
                color: style(word).color,
            },
            fontSizes: ['h1', 'main > p:not(.hint)', 'button', '.hint', '.link'].map(
                (selector) => style(document.querySelector(selector)).fontSize,
            ),
            scrollWidth: document.documentElement.scrollWidth,
            clientWidth: document.documentElement.clientWidth,
        };
    });
}

test('renders at the window sizes without changing its text sizes', async () => {
    const sizes = [];
    for (const viewport of [
        { width: 1280, height: 820 },
        { width: 960, height: 640 },
    ]) {
        const { context, page } = await session.newPage(viewport);
        const response = await page.goto(landingOrigin);
        assert.equal(response.status(), 200);
        assert.equal(await page.title(), 'Quivo');
        await saveScreenshot(page, `landing-page-${viewport.width}x${viewport.height}.png`);
        sizes.push((await measure(page)).fontSizes);
        await context.close();
    }
    assert.deepEqual(sizes[0], ['24px', '16px', '16px', '14px', '14px']);
    assert.deepEqual(sizes[1], sizes[0]);
});

test('shows the Russian texts, the product mark and the address', async () => {
    const { context, page } = await session.newPage();
    await page.goto(landingOrigin);
    const texts = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        mark: document.querySelector('.mark').textContent,
        brand: document.querySelector('.brand').innerText.split('\n').map((line) => line.trim()),
        heading: document.querySelector('h1').innerText,
        paragraph: document.querySelector('main > p:not(.hint)').innerText,
        button: document.querySelector('#openQuivo').innerText,
        hint: document.querySelector('.hint').innerText.replace(/\s+/g, ' '),
        linkText: document.querySelector('.link').textContent,
        linkHref: document.querySelector('.link').getAttribute('href'),
        linkTarget: document.querySelector('.link').hasAttribute('target'),
    }));
    assert.deepEqual(texts, {
        lang: 'ru',
        mark: 'q',
        brand: ['q', 'quivo'],
        heading: 'Подключение к Quivo',
        paragraph:
            'Приложение открывает веб-версию Quivo. Если после перехода снова появляется пустой ' +
            'экран, Windows/WebView не может установить HTTPS-соединение с сервером.',
        button: 'Открыть Quivo',
        hint: `Адрес: ${remoteAddress}`,
        linkText: remoteAddress,
        linkHref: remoteAddress,
        linkTarget: false,
    });
    await context.close();
});

test('sends no request of any kind until the user acts', async () => {
    const { context, page, requests, escaped } = await session.newPage();
    await page.goto(landingOrigin, { waitUntil: 'load' });
    // Give late loads (images, fonts, beacons, timers) a chance to show up.
    await page.waitForLoadState('networkidle');
    await page.waitForTimeout(500);
    assert.deepEqual(
        requests.map((request) => `${request.resourceType()} ${request.url()}`),
        [`document ${landingOrigin}`],
    );
    assert.deepEqual(escaped, []);
    assert.equal(page.url(), landingOrigin, 'the page does not redirect by itself');
    await context.close();
});

test('keeps a 520 px column centred at the minimum window size; mark and word', async () => {
    const { context, page } = await session.newPage({ width: 960, height: 640 });
    await page.goto(landingOrigin);
    const m = await measure(page);
    assert.equal(m.main.width, 520);
    const margins = [m.main.left, 960 - m.main.right, m.main.top, 640 - m.main.bottom];
    assert.ok(Math.abs(margins[0] - margins[1]) < 0.5, `left and right margins ${margins}`);
    assert.ok(Math.abs(margins[2] - margins[3]) < 0.5, `top and bottom margins ${margins}`);
    assert.equal(m.mark.width, 42);
    assert.equal(m.mark.height, 42);
    assert.deepEqual(m.markBorder, Array(4).fill('3px solid rgb(0, 0, 0)'));
    assert.equal(m.markRadius, '8px');
    assert.equal(m.markFontSize, '20px');
    assert.deepEqual(m.word, { fontSize: '30px', fontWeight: '800', color: 'rgb(0, 0, 0)' });
    assert.equal(m.scrollWidth, m.clientWidth);
    await context.close();
});

// At 320 px the address fits the column; at 200 px only its wrapping anywhere keeps it inside.
for (const { width, mustWrap } of [
    { width: 320, mustWrap: false },
    { width: 200, mustWrap: true },
]) {
    test(`keeps the address link inside a ${width} px viewport, no sideways scrolling`, async () => {
        const { context, page } = await session.newPage({ width, height: 640 });
        await page.goto(landingOrigin);
        await saveScreenshot(page, `landing-page-${width}x640.png`);
        const layout = await page.evaluate(() => {
            const lines = [...document.querySelector('.link').getClientRects()];
            return {
                lines: lines.length,
                linkRight: Math.max(...lines.map((rect) => rect.right)),
                mainRight: document.querySelector('main').getBoundingClientRect().right,
                scrollWidth: document.documentElement.scrollWidth,
                clientWidth: document.documentElement.clientWidth,
            };
        });
        if (mustWrap) assert.ok(layout.lines >= 2, `the address takes ${layout.lines} line(s)`);
        assert.ok(
            layout.linkRight <= layout.mainRight + 0.5,
            `the link reaches ${layout.linkRight}, the column ends at ${layout.mainRight}`,
        );
        assert.equal(layout.scrollWidth, layout.clientWidth);
        await context.close();
    });
}

test('serves the file of desktop-shell byte for byte as HTML', async () => {
    const { context, page } = await session.newPage();
    const response = await page.goto(landingOrigin);
    assert.match(response.headers()['content-type'], /^text\/html/);
    const served = await response.body();
    assert.ok(served.equals(fs.readFileSync(landingFile)), 'served bytes differ from the file');
    await context.close();
});
